#pragma once

#include <QString>
#include <QVector>

// The dated documents whose deadlines the upcoming events list: four of a
// vehicle, two of a driver, in the order events of one day are listed.
enum class DocumentKind
{
    osago,
    inspection,
    platon,
    tachograph,
    driver_license,
    medical_certificate,
};

// Where a kind of document is kept and how each place names it.
struct DocumentKindInfo
{
    DocumentKind kind;
    // The register holding it ("vehicles" or "drivers") and the column of
    // its expiry date there.
    QString table;
    QString column;
    // The document's name: the expired-documents line and the vehicle card.
    QString name;
    // The register's list column and the import's field ("ОСАГО до").
    QString column_title;
    // The upcoming event's text ("ТС: ОСАГО").
    QString event_text;
};

// Every kind, the vehicle's first, in the order above.
const QVector<DocumentKindInfo> &document_kinds();
// The kinds kept in `table`, in that order.
QVector<DocumentKindInfo> document_kinds_of(const QString &table);
const DocumentKindInfo &document_kind_info(DocumentKind kind);

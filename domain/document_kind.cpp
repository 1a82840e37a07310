/*
 * Keeps one table of the dated documents, built on first use, that ties each kind to its register,
 * its date column and its titles. The list for one register and the lookup of one kind both read
 * this table, so a changed row reaches both.
 */
#include "domain/document_kind.h"

#include <algorithm>

const QVector<DocumentKindInfo> &document_kinds()
{
    // Static, so references handed out here and by document_kind_info stay valid while the program
    // runs.
    static const QVector<DocumentKindInfo> kinds = {
        {DocumentKind::osago, QStringLiteral("vehicles"), QStringLiteral("osago_date"), QStringLiteral("ОСАГО"),
         QStringLiteral("ОСАГО до"), QStringLiteral("ТС: ОСАГО")},
        {DocumentKind::inspection, QStringLiteral("vehicles"), QStringLiteral("inspection_date"),
         QStringLiteral("Техосмотр"), QStringLiteral("Техосмотр до"), QStringLiteral("ТС: Техосмотр")},
        {DocumentKind::platon, QStringLiteral("vehicles"), QStringLiteral("platon_device_date"),
         QStringLiteral("Платон"), QStringLiteral("Платон до"), QStringLiteral("ТС: Платон")},
        {DocumentKind::tachograph, QStringLiteral("vehicles"), QStringLiteral("tachograph_date"),
         QStringLiteral("Калибровка тахографа"), QStringLiteral("Калибровка"),
         QStringLiteral("ТС: Калибровка тахографа")},
        {DocumentKind::driver_license, QStringLiteral("drivers"), QStringLiteral("license_expiry_date"),
         QStringLiteral("ВУ"), QStringLiteral("Срок ВУ"), QStringLiteral("Водитель: ВУ")},
        {DocumentKind::medical_certificate, QStringLiteral("drivers"), QStringLiteral("medical_certificate_expiry"),
         QStringLiteral("Медсправка"), QStringLiteral("Медсправка"), QStringLiteral("Водитель: Медсправка")},
    };
    return kinds;
}

QVector<DocumentKindInfo> document_kinds_of(const QString &table)
{
    QVector<DocumentKindInfo> kinds;
    // Walking the table from its start keeps its order: "drivers" gives the licence, then the
    // medical certificate. An unknown name gives an empty vector.
    for (const DocumentKindInfo &info : document_kinds()) {
        if (info.table == table) {
            kinds.append(info);
        }
    }
    return kinds;
}

const DocumentKindInfo &document_kind_info(DocumentKind kind)
{
    const QVector<DocumentKindInfo> &kinds = document_kinds();
    // Dereferenced without a test against end(), so a new DocumentKind needs its row in the table.
    return *std::find_if(kinds.begin(), kinds.end(),
                         [kind](const DocumentKindInfo &info) { return info.kind == kind; });
}

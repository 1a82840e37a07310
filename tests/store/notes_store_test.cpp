/*
 * Exercises the store's calendar notes and company details against a database supplied by the
 * fixture. The tests write through db and read back through it, dropping to direct SQL where they
 * must set a stamp, look up an id or count rows. The two areas take their time from different
 * sources: note stamps are compared with the database's UTC clock, while company stamps follow the
 * pinned Clock, so moving the pin affects only the company checks. The steps in a test build on
 * each other, since later expectations count on rows written earlier.
 */
#include "tests/support/store_fixture.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Keeps the order of the list, so comparing the result with an expected list checks sorting as
// well as content.
QStringList notes_of(const RecordList &list)
{
    QStringList notes;
    for (const Record &row : list) {
        notes.append(row.value(QStringLiteral("note")).toString());
    }
    return notes;
}

// Serves twice: company_fields fills these columns, and the company test checks that each one
// comes back from a read.
const QStringList detail_columns = {
    QStringLiteral("full_name"),
    QStringLiteral("short_name"),
    QStringLiteral("legal_address"),
    QStringLiteral("actual_address"),
    QStringLiteral("postal_address"),
    QStringLiteral("ogrn"),
    QStringLiteral("inn"),
    QStringLiteral("kpp"),
    QStringLiteral("okato"),
    QStringLiteral("okved"),
    QStringLiteral("bank_account"),
    QStringLiteral("director"),
    QStringLiteral("chief_accountant"),
    QStringLiteral("phone"),
    QStringLiteral("email"),
    QStringLiteral("website"),
};

// Builds a complete set of details. The loop runs first because insert replaces an existing key:
// the name and inn set afterwards would otherwise be overwritten by the blanks.
Record company_fields(const QString &full_name)
{
    Record fields;
    for (const QString &column : detail_columns) {
        fields.insert(column, QStringLiteral(""));
    }
    fields.insert(QStringLiteral("full_name"), full_name);
    fields.insert(QStringLiteral("inn"), QStringLiteral("7707083893"));
    return fields;
}

} // namespace

class NotesStoreTest : public StoreFixture
{
protected:
    // Seconds between a stamp column and the database's UTC now.
    double seconds_from_utc_now(const QString &column, qint64 id)
    {
        // julianday counts in days, so the difference times 86400 gives seconds: stamps two
        // seconds apart yield about 2. The column name goes in through arg because SQL parameters
        // can stand for values but not for identifiers; the id is bound normally.
        return scalar(QStringLiteral("SELECT abs(julianday(%1) - julianday(CURRENT_TIMESTAMP)) * 86400 "
                                     "FROM calendar_notes WHERE id = ?")
                          .arg(column),
                      {id})
            .toDouble();
    }
};

TEST_F(NotesStoreTest, NotesOfADayComeNewestFirstWithUtcStamps)
{
    EXPECT_TRUE(db->get_calendar_notes(QStringLiteral("2024-03-15")).isEmpty());

    db->add_calendar_note(QStringLiteral("2024-03-15"), QStringLiteral("Первая"));
    db->add_calendar_note(QStringLiteral("2024-03-15"), QStringLiteral("Вторая"));
    // A note on the neighbouring day shows that the read filters by date; without it, returning
    // the whole table would pass.
    db->add_calendar_note(QStringLiteral("2024-03-16"), QStringLiteral("Другой день"));

    // Same second: the later note still comes first.
    EXPECT_EQ(notes_of(db->get_calendar_notes(QStringLiteral("2024-03-15"))),
              (QStringList{QStringLiteral("Вторая"), QStringLiteral("Первая")}));

    const RecordList notes = db->get_calendar_notes(QStringLiteral("2024-03-16"));
    // Stops the test here if the list is empty, before notes[0] is read out of range.
    ASSERT_EQ(notes.size(), 1);
    const Record &note = notes[0];
    EXPECT_EQ(note.value(QStringLiteral("date")).toString(), QStringLiteral("2024-03-16"));
    EXPECT_EQ(note.value(QStringLiteral("created_at")), note.value(QStringLiteral("updated_at")));
    // The pinned local clock plays no part: the stamps are the database's own.
    const qint64 id = note.value(QStringLiteral("id")).toLongLong();
    // The stamp has whole seconds and this query runs slightly later than the insert, so a few
    // seconds of difference are allowed.
    EXPECT_LT(seconds_from_utc_now(QStringLiteral("created_at"), id), 5.0);
    EXPECT_LT(seconds_from_utc_now(QStringLiteral("updated_at"), id), 5.0);

    // The date matches exactly, not as a prefix or pattern.
    EXPECT_TRUE(db->get_calendar_notes(QStringLiteral("2024-03-1")).isEmpty());
    // In a LIKE pattern the underscore matches any one character, so this text would find both the
    // 15th and the 16th.
    EXPECT_TRUE(db->get_calendar_notes(QStringLiteral("2024-03-1_")).isEmpty());
}

TEST_F(NotesStoreTest, OrderFollowsCreationStampNotId)
{
    db->add_calendar_note(QStringLiteral("2024-03-15"), QStringLiteral("A"));
    db->add_calendar_note(QStringLiteral("2024-03-15"), QStringLiteral("B"));
    db->add_calendar_note(QStringLiteral("2024-03-15"), QStringLiteral("C"));
    // Ids rise in the order A, B, C, while the creation hours become 10, 8 and 9. Newest first is
    // therefore A, C, B, whereas descending ids would give C, B, A.
    exec_sql(QStringLiteral("UPDATE calendar_notes SET created_at = '2024-03-15 10:00:00', "
                            "updated_at = '2024-03-15 10:00:00' WHERE note = 'A'"));
    // B and C keep the updated_at of their insertion, later than the one set for A. Sorting by
    // updated_at would put A last, not first.
    exec_sql(QStringLiteral("UPDATE calendar_notes SET created_at = '2024-03-15 08:00:00' WHERE note = 'B'"));
    exec_sql(QStringLiteral("UPDATE calendar_notes SET created_at = '2024-03-15 09:00:00' WHERE note = 'C'"));
    EXPECT_EQ(notes_of(db->get_calendar_notes(QStringLiteral("2024-03-15"))),
              (QStringList{QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("B")}));

    // An edit keeps the note's place and its date and creation stamp.
    const qint64 id_b = scalar(QStringLiteral("SELECT id FROM calendar_notes WHERE note = 'B'")).toLongLong();
    // The id has to be looked up before this call, because the text used to find the note changes
    // here.
    db->update_calendar_note(id_b, QStringLiteral("B исправлено"));
    EXPECT_EQ(notes_of(db->get_calendar_notes(QStringLiteral("2024-03-15"))),
              (QStringList{QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("B исправлено")}));
    const RecordList edited = rows(QStringLiteral("SELECT * FROM calendar_notes WHERE id = ?"), {id_b});
    ASSERT_EQ(edited.size(), 1);
    EXPECT_EQ(edited[0].value(QStringLiteral("date")).toString(), QStringLiteral("2024-03-15"));
    EXPECT_EQ(edited[0].value(QStringLiteral("created_at")).toString(), QStringLiteral("2024-03-15 08:00:00"));
    EXPECT_LT(seconds_from_utc_now(QStringLiteral("updated_at"), id_b), 5.0);
    // Nineteen characters is the length of "2024-03-15 08:00:00", which leaves no room for
    // fractions of a second or a zone suffix.
    EXPECT_EQ(edited[0].value(QStringLiteral("updated_at")).toString().size(), 19);

    // The other notes are untouched.
    EXPECT_EQ(scalar(QStringLiteral("SELECT updated_at FROM calendar_notes WHERE note = 'A'")).toString(),
              QStringLiteral("2024-03-15 10:00:00"));
}

TEST_F(NotesStoreTest, UnknownIdsAreNoErrorAndDeleteRemovesOneNote)
{
    db->add_calendar_note(QStringLiteral("2024-03-15"), QStringLiteral("Оставить"));
    db->add_calendar_note(QStringLiteral("2024-03-15"), QStringLiteral("Удалить"));

    EXPECT_NO_THROW(db->update_calendar_note(999, QStringLiteral("нет такой")));
    EXPECT_NO_THROW(db->delete_calendar_note(999));
    // The count is still two, so updating an unknown id did not insert a note and deleting one did
    // not remove another.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM calendar_notes")), QVariant(2LL));

    db->delete_calendar_note(
        scalar(QStringLiteral("SELECT id FROM calendar_notes WHERE note = 'Удалить'")).toLongLong());
    EXPECT_EQ(notes_of(db->get_calendar_notes(QStringLiteral("2024-03-15"))), QStringList{QStringLiteral("Оставить")});
}

TEST_F(NotesStoreTest, CompanyInfoIsOneRowInsertedOnceThenUpdated)
{
    EXPECT_TRUE(db->get_company_info().isEmpty());

    db->save_company_info(company_fields(QStringLiteral("ООО «Трелвикс»")));
    Record info = db->get_company_info();
    EXPECT_EQ(info.value(QStringLiteral("full_name")).toString(), QStringLiteral("ООО «Трелвикс»"));
    EXPECT_EQ(info.value(QStringLiteral("created_at")).toString(), QStringLiteral("2024-03-15 12:00:00"));
    EXPECT_EQ(info.value(QStringLiteral("updated_at")).toString(), QStringLiteral("2024-03-15 12:00:00"));
    for (const QString &column : detail_columns) {
        EXPECT_TRUE(info.contains(column)) << column.toStdString();
    }
    // Blank details stay empty texts, not nulls.
    EXPECT_FALSE(info.value(QStringLiteral("website")).isNull());
    EXPECT_EQ(info.value(QStringLiteral("website")).toString(), QString());
    // Kept for comparison after the later saves: an equal id shows that the row was updated in
    // place, not deleted and inserted again.
    const QVariant id = info.value(QStringLiteral("id"));

    // Moves the clock between saves so that the two stamps can differ: created_at must stay in
    // March while updated_at follows to April.
    Clock::pin(QDateTime(QDate(2024, 4, 1), QTime(9, 15, 30)));
    db->save_company_info(company_fields(QStringLiteral("АО «Трелвикс»")));
    // A map without some details leaves them as they are.
    db->save_company_info(Record{{QStringLiteral("director"), QStringLiteral("Петров П. П.")}});

    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM company_info")), QVariant(1LL));
    info = db->get_company_info();
    EXPECT_EQ(info.value(QStringLiteral("id")), id);
    EXPECT_EQ(info.value(QStringLiteral("full_name")).toString(), QStringLiteral("АО «Трелвикс»"));
    // The last save carried only the director, so this value survives from the save before it.
    EXPECT_EQ(info.value(QStringLiteral("inn")).toString(), QStringLiteral("7707083893"));
    EXPECT_EQ(info.value(QStringLiteral("director")).toString(), QStringLiteral("Петров П. П."));
    EXPECT_EQ(info.value(QStringLiteral("created_at")).toString(), QStringLiteral("2024-03-15 12:00:00"));
    EXPECT_EQ(info.value(QStringLiteral("updated_at")).toString(), QStringLiteral("2024-04-01 09:15:30"));
}

TEST_F(NotesStoreTest, FailedCompanySaveChangesNothing)
{
    Record bad = company_fields(QStringLiteral("ООО «Трелвикс»"));
    // This key is not among the detail columns, and one such key is enough to have the whole save
    // refused.
    bad.insert(QStringLiteral("fax"), QStringLiteral("123"));
    EXPECT_THROW(db->save_company_info(bad), std::invalid_argument);
    // The other fields were acceptable, so a zero count shows that no partial row was left behind.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM company_info")), QVariant(0LL));

    db->save_company_info(company_fields(QStringLiteral("ООО «Трелвикс»")));
    // With the clock moved, a refused save that still touched the row would show up as an April
    // updated_at.
    Clock::pin(QDateTime(QDate(2024, 4, 1), QTime(9, 0, 0)));
    // Replaces the name in the same map, which still holds the unknown key. The second attempt
    // thus meets an existing row and tests the update path.
    bad.insert(QStringLiteral("full_name"), QStringLiteral("Не сохранится"));
    EXPECT_THROW(db->save_company_info(bad), std::invalid_argument);
    const Record info = db->get_company_info();
    EXPECT_EQ(info.value(QStringLiteral("full_name")).toString(), QStringLiteral("ООО «Трелвикс»"));
    EXPECT_EQ(info.value(QStringLiteral("updated_at")).toString(), QStringLiteral("2024-03-15 12:00:00"));
}

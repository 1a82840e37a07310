#include "domain/phone_validator.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

// The validator as the dialogs use it: keys typed into a line edit.
TEST(PhoneValidatorTest, LineEditRefusesTypedCharactersThatBreakTheRule)
{
    QLineEdit edit;
    edit.setValidator(new PhoneValidator(&edit));
    QTest::keyClicks(&edit, QStringLiteral("+7 (916) 123-45-67"));
    ASSERT_EQ(edit.text(), QStringLiteral("+7 (916) 123-45-67"));

    QTest::keyClicks(&edit, QStringLiteral("8"));
    EXPECT_EQ(edit.text(), QStringLiteral("+7 (916) 123-45-67"));
    QTest::keyClicks(&edit, QStringLiteral("x"));
    EXPECT_EQ(edit.text(), QStringLiteral("+7 (916) 123-45-67"));

    // Typing in the middle is refused too; a digit fits again once one is removed.
    edit.setCursorPosition(1);
    QTest::keyClicks(&edit, QStringLiteral("5"));
    EXPECT_EQ(edit.text(), QStringLiteral("+7 (916) 123-45-67"));
    QTest::keyClick(&edit, Qt::Key_End);
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QTest::keyClicks(&edit, QStringLiteral("9"));
    EXPECT_EQ(edit.text(), QStringLiteral("+7 (916) 123-45-69"));
    EXPECT_TRUE(edit.hasAcceptableInput());
}

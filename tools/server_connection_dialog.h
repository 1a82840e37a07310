#pragma once

#include "store/server_address.h"

#include <QDialog>
#include <QString>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

// "Подключение к серверу": where the database server is and whom to connect
// as. "Проверить подключение" shows the server's version or why it cannot be
// reached; "Подключиться" opens the server's database (setting up an empty
// one), remembers the choice on this computer and the password in ~/.pgpass,
// and closes; "Работать с файлом на этом компьютере" goes back to the file.
class ServerConnectionDialog : public QDialog
{
    Q_OBJECT

public:
    enum class Choice
    {
        none,
        server,
        file
    };

    // `data_folder`: where the store keeps its backups, exports and logs.
    ServerConnectionDialog(const QString &data_folder, QWidget *parent);

    // Only where data is to go: "Подключиться" checks and sets up the
    // database but remembers nothing, and the file is no choice.
    void choose_target_only();

    Choice choice() const { return choice_; }
    // The address the fields give, with the password typed.
    ServerAddress address() const;
    // What the last check or connection said.
    QString result_text() const;

    // The texts of the SSL modes, in the order of libpq's "disable", "prefer", "require".
    static QStringList ssl_mode_texts();

private:
    void build_ui();
    void load();
    void check();
    // Runs `work` on a thread of its own while the dialog waits disabled but
    // painted: an unreachable host takes up to the connection's time-out.
    void wait_for(const std::function<void()> &work);
    void connect_to_server();
    void use_file();
    void show_result(const QString &text, bool good);

    QString data_folder_;
    Choice choice_ = Choice::none;
    bool remember_ = true;
    QPushButton *file_button_ = nullptr;
    QLineEdit *host_ = nullptr;
    QSpinBox *port_ = nullptr;
    QLineEdit *database_ = nullptr;
    QLineEdit *user_ = nullptr;
    QLineEdit *password_ = nullptr;
    QComboBox *ssl_mode_ = nullptr;
    QLabel *result_ = nullptr;
};

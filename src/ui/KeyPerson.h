#pragma once

#include <QWidget>

struct AppContext;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

// The key persons window: lists, adds, edits and deletes the office's key persons, and can queue a
// newly enabled daily-report user the message that explains the request. Its mode (browsing,
// adding, editing) is what the captions of its three buttons say.
class KeyPerson : public QWidget {
    Q_OBJECT
public:
    explicit KeyPerson(AppContext& ctx, QWidget* parent = nullptr);

    // The window's load: the list of key persons.
    void load();

    void LoadList();
    void LoadData(qint32 LngSN);
    void List1_Click(const QListWidgetItem* item);
    void CmdAdd_Click();
    void CmdEdit_Click();
    void CmdDelete_Click();

private:
    void build();
    void deleteShown();
    void storePerson(bool adding);
    bool valid();
    void offerRegistrationMessage(const QString& mobile);

    AppContext& ctx_;
    QListWidget* List1 = nullptr;
    QLineEdit* TxtName = nullptr;
    QLineEdit* TxtPost = nullptr;
    QLineEdit* TxtMobile = nullptr;
    QCheckBox* ChUsed = nullptr;
    QPushButton* CmdAdd = nullptr;
    QPushButton* CmdEdit = nullptr;
    QPushButton* CmdDelete = nullptr;
    QLabel* LblSN = nullptr;
};

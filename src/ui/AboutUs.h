#pragma once

#include <QString>
#include <QWidget>

class QPushButton;

// The About window: the program, its version, the supplier's support number, and the licences
// of the program and of the libraries it runs with.
class AboutUs : public QWidget {
    Q_OBJECT
public:
    explicit AboutUs(const QString& supportNumber, QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPushButton* CmdOK = nullptr;
};

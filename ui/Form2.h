#pragma once
// The About window: the program's title, version and credits.
#include <QDialog>

class QGroupBox;
class QLabel;
class QPushButton;

namespace teselas {

class Form2 : public QDialog {
    Q_OBJECT
public:
    explicit Form2(QWidget* parent);

    static QString tituloPrograma();

private:
    void Command1_Click();

    QGroupBox* Frame1 = nullptr;
    QGroupBox* Frame2 = nullptr;
    QGroupBox* Frame3 = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label8 = nullptr;
    QPushButton* Command1 = nullptr;
};

}  // namespace teselas

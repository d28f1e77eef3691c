#pragma once
// The About window: the program's title, version and credits.
#include <QDialog>

namespace teselas {

class Form2 : public QDialog {
    Q_OBJECT
public:
    explicit Form2(QWidget* parent);

private slots:
    // Named in its control's row.
    void Command1_Click();
};

}  // namespace teselas

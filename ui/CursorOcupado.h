#pragma once
// Long work runs on the window's thread and takes no input until it ends; the
// cursor says so for as long as it runs.
#include <QApplication>

namespace teselas {

class CursorOcupado {
public:
    CursorOcupado() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CursorOcupado() { QApplication::restoreOverrideCursor(); }
    CursorOcupado(const CursorOcupado&) = delete;
    CursorOcupado& operator=(const CursorOcupado&) = delete;
};

}  // namespace teselas

// Page 2 of the printed notice: wages, retirement and the other matters.
#pragma once

#include "notice/Noticepage.h"

#include <memory>

class QPrinter;
class QWidget;

// Page 2 of the printed notice: wages, retirement and the other matters,
// ending with the footnote and "2 / 2".
class TFrmNoticePrint2 : public TNoticePrintForm {
public:
    TFrmNoticePrint2();

private:
    void brackets(double top);
};

// The prepared page 2, or null after the error was shown owned by editor.
std::unique_ptr<TFrmNoticePrint2> MakeNoticePage2(QWidget *editor, QPrinter &printer, bool blank,
                                                  TMemIniFile *ini);

// Page 1 of the printed notice: contract, place, duties, hours, days off, leave.
#pragma once

#include "notice/Noticepage.h"

#include <memory>

class QPrinter;
class QWidget;

// Page 1 of the printed notice: contract, place of work, duties, working
// hours, days off and leave. It has two bottoms: the footnote and "1 / 1"
// when it prints alone, "(次頁に続く)" and "1 / 2" when page 2 follows.
class TFrmNoticePrint1 : public TNoticePrintForm {
public:
    TFrmNoticePrint1();
};

// The prepared page 1, or null after the error was shown owned by editor.
std::unique_ptr<TFrmNoticePrint1> MakeNoticePage1(QWidget *editor, QPrinter &printer, bool blank,
                                                  TMemIniFile *ini, bool twoPages);

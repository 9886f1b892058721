// The fields of the notice of working conditions, in the order the notice reads.
#pragma once

#include <QString>

#include <vector>

// The fields of the notice of working conditions, in the order the notice
// reads. The editor loads and saves its fields in this order, and the two
// printed pages find here which of them they print.
namespace Noticefields {

enum class FieldKind { Edit, Check, Radio, Label };

struct NoticeField {
    QString Name; // the component's name and the key in section "NOTICE"
    int Tag;      // 1: typed by the user and read back; 2: filled from the staff data
    FieldKind Kind;
    int Bytes;     // the edit box's limit in Shift-JIS bytes; 0 where none
    int Tab;       // the editor's tab: 0 or 1
    int PrintPage; // the printed page: 1 or 2; 0 for fields printed nowhere
    bool Numeric;  // digits only: the input method stays off
    bool Checked;  // the designed state of a check box or radio button
};

const std::vector<NoticeField> &Fields();
// The field of that name, regardless of letter case, or null.
const NoticeField *Find(const QString &name);

} // namespace Noticefields

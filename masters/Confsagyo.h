// The work types list screen and the renaming of the work-type category word.
#pragma once

#include "foundation/Confcomm.h"
#include "masters/Conflist.h"
#include "masters/Confsagyosub.h"

#include <QList>
#include <QMap>
#include <QStringList>

#include <memory>

namespace Ui {
class TconfsagyoForm;
}

// The texts of a form that hold the category words, as designed, so that
// the captions can be applied again after the category caption changed.
class TDesignTexts {
public:
    void Keep(QWidget *form);
    // Restores the kept texts and applies the captions with the title.
    void Apply(QWidget *form) const;

private:
    QMap<QObject *, std::pair<QString, QString>> m_texts; // text, hint
    QString m_title;
};

namespace Confsagyo {

// Which buttons of the list work, for n work types shown and the selected
// row r. Row 1 holds the built-in work type: it is changed but neither
// moved nor deleted, and nothing moves above it.
TConfListForm::TButtons ButtonStates(int n, int r);

// The longest category caption, in Shift-JIS bytes.
inline constexpr int CategoryCaptionBytes = 8;

} // namespace Confsagyo

// The work-type list: add, change, delete and order the work types, rename
// the word the program uses for them, and open the closed days.
class TconfsagyoForm : public TConfListForm {
    Q_OBJECT
public:
    explicit TconfsagyoForm(QWidget *owner = nullptr);
    ~TconfsagyoForm() override;

    void BtnChangeShoTitleClick();
    void BtnHolidayClick(QObject *sender);

    const QList<TMSagyo> &Entries() const { return m_list; }
    Ui::TconfsagyoForm *Form() const { return ui.get(); }

protected:
    void loadEntries() override;
    int entryCount() const override { return int(m_list.size()); }
    TButtons buttonStates(int n, int r) const override { return Confsagyo::ButtonStates(n, r); }
    QString entryName(int index) const override { return m_list[index].SAGYO_NAME; }
    bool editEntry(int index) override;
    [[nodiscard]] bool deleteEntry(int index, QString &error) override;
    void moveEntry(bool up) override;
    [[nodiscard]] bool saveOrder(QString &error) override;
    void drawEntry(TMoreStringGrid *grid, int col, int index, const QRect &area) override;

private:
    void applyCaptions();

    std::unique_ptr<Ui::TconfsagyoForm> ui;
    QList<TMSagyo> m_list;
    QStringList m_groups; // handed to the dialog; the list has no work groups
    TDesignTexts m_designTexts;
};

// Opens the list modally over the owner and gives its result; errors pass to
// the caller.
int ShowConfSagyo(QWidget *owner);

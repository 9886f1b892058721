// Small drawing helpers for widgets and painters.
#pragma once

#include <QBrush>
#include <QFont>
#include <QObject>
#include <QPen>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>

class QPainter;
class QWidget;
class TStringGrid;

// Small drawing helpers for widgets and painters. The program's grid has its
// own cross-hair and paint functions; these serve other widgets.

// Keeps a widget from erasing its background before it paints, and stops and
// resumes its repainting around bulk changes.
class TKillBK {
public:
    explicit TKillBK(QWidget *control);
    ~TKillBK();
    TKillBK(const TKillBK &) = delete;
    TKillBK &operator=(const TKillBK &) = delete;
    void BeginUpdate();
    void EndUpdate();

private:
    QPointer<QWidget> m_control;
    bool m_wasOpaque;
    bool m_hadNoBackground;
};

// Saves a painter's font, brush and pen and gives them back.
class TDrawBackup {
public:
    void Backup(const QPainter *painter);
    void Recover(QPainter *painter) const;

private:
    QFont m_font;
    QBrush m_brush;
    QPen m_pen;
};

// Push buttons, check boxes and aligned single-line texts. The state bits
// keep the values of the frame-control states that the screens store.
class TDraw {
public:
    enum : int { InactiveBit = 0x100, PushedBit = 0x200, CheckedBit = 0x400, FlatBit = 0x4000 };

    TDraw() { ControlClear(); }
    void ControlClear() { m_state = 0; }
    int State() const { return m_state; }

    bool GetActive() const { return !(m_state & InactiveBit); }
    void SetActive(bool on) { setBit(InactiveBit, !on); }
    bool GetChecked() const { return m_state & CheckedBit; }
    void SetChecked(bool on) { setBit(CheckedBit, on); }
    bool GetPressed() const { return m_state & PushedBit; }
    void SetPressed(bool on) { setBit(PushedBit, on); }
    bool GetFlat() const { return m_state & FlatBit; }
    void SetFlat(bool on) { setBit(FlatBit, on); }

    void Button(QPainter *painter, const QRect &rect) const;
    void ButtonEx(QPainter *painter, const QRect &rect, int inset) const;
    void CheckBox(QPainter *painter, const QRect &rect) const;
    void CheckBoxEx(QPainter *painter, const QRect &rect, int inset) const;

    static void DrawLT(QPainter *painter, const QRect &rect, const QString &text);
    static void DrawCT(QPainter *painter, const QRect &rect, const QString &text);
    static void DrawRT(QPainter *painter, const QRect &rect, const QString &text);
    static void DrawLC(QPainter *painter, const QRect &rect, const QString &text);
    static void DrawCC(QPainter *painter, const QRect &rect, const QString &text);
    static void DrawRC(QPainter *painter, const QRect &rect, const QString &text);
    static void DrawLB(QPainter *painter, const QRect &rect, const QString &text);
    static void DrawCB(QPainter *painter, const QRect &rect, const QString &text);
    static void DrawRB(QPainter *painter, const QRect &rect, const QString &text);

private:
    void setBit(int bit, bool on) { m_state = on ? (m_state | bit) : (m_state & ~bit); }
    int m_state = 0;
};

// Cross-hair lines over a grid that follow the mouse. It listens to the
// grid's mouse moves and scrolling beside the screen's own listeners, which
// keep theirs whenever it comes or goes. The lines are painted on a
// transparent layer over the cells.
class TDrawCross : public QObject {
public:
    explicit TDrawCross(TStringGrid *grid);
    ~TDrawCross() override;

    int PenWidth = 1;
    bool DrawH = true;
    bool DrawV = true;
    int OffsetX = 0; // added to the mouse x for the vertical line
    int OffsetY = 0; // added to the mouse y for the horizontal line

    void DoDrawCross(int x, int y);
    QPoint LastPoint() const { return m_last; }
    void BeginUpdate();
    void EndUpdate();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class Layer;
    void invalidate(QPoint point);

    QPointer<TStringGrid> m_grid;
    Layer *m_layer = nullptr;
    QPoint m_last{-1, -1};
};

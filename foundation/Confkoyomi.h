// The calendar day colours (Koyomi), cached around the loaded month.
#pragma once

#include "foundation/Dbunit.h"
#include "foundation/Masters.h"

#include <QString>
#include <QStringList>

#include <array>

// The calendar day colours: colour number 0, 1 or 2 of each date ("yyyymmdd"
// as an integer key), cached three months at a time around the loaded month.
// A month that was never loaded is first seeded from the holiday library.
class TKoyomi : public TMasters<int> {
public:
    TKoyomi() = default;
    ~TKoyomi() override;

    // Takes the three display colours from ColorSettings; the cache must be
    // open before a month is loaded.
    void Open();
    void Close();
    bool IsOpen() const { return m_open; }

    // Seeds the month "yyyymm" from the holiday library unless its marker row
    // says it was seeded before; all its rows in one transaction.
    [[nodiscard]] bool InitMonth(const QString &yyyymm, QString &error);
    // The month before, the month and the month after; a failure is shown.
    void LoadMonth(quint16 year, quint16 month);
    void KeepMonth();
    void RestoreMonth();

    // The stored number modulo 3; 0 for a date without entry.
    int GetColorNo(const QString &yyyymmdd) const;
    int GetColor(const QString &yyyymmdd) const; // 0x00BBGGRR
    // Moves the date on to its next colour (black, blue, red, black again)
    // and stores it in one transaction; the cache follows only when the
    // table did. A failure is shown.
    void SetColorNo(const QString &yyyymmdd);

    quint16 LoadedYear() const { return m_year; }
    quint16 LoadedMonth() const { return m_month; }

private:
    bool m_open = false;
    TSqlStatements m_statements;
    std::array<int, 3> m_colors{};
    quint16 m_year = 0;
    quint16 m_month = 0;
    quint16 m_keptYear = 0;
    quint16 m_keptMonth = 0;
};

// Made by Confkoyomi::InitKoyomi at start-up, freed by FreeKoyomi.
extern TKoyomi *Koyomi;

namespace Confkoyomi {
void InitKoyomi();
void FreeKoyomi();
} // namespace Confkoyomi

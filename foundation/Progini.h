// The program's own ini file and the user's words for the three levels of grouping.
#pragma once

#include <QString>

#include <memory>

class TMemIniFile;

// The program's own ini file in dat/, named like the program with ".ini".
// The whole file lives in memory; every write saves it at once.
class TIniFileControlBase {
public:
    TIniFileControlBase();
    // Saves the file; a failure to write is swallowed, as the program is ending.
    virtual ~TIniFileControlBase();
    TIniFileControlBase(const TIniFileControlBase &) = delete;
    TIniFileControlBase &operator=(const TIniFileControlBase &) = delete;

    QString ReadString(const QString &section, const QString &ident, const QString &defaultValue);
    // Raises Exception when the file cannot be written.
    void WriteString(const QString &section, const QString &ident, const QString &value);
    void UpdateFile();

    const QString &FileName() const { return m_fileName; }

private:
    QString m_fileName;
    std::unique_ptr<TMemIniFile> m_ini;
};

// The program ini with the user's words for the three levels of grouping,
// which replace "<DAI>", "<CHU>" and "<SHO>" in the captions and explanations.
class TIniFileControl : public TIniFileControlBase {
public:
    // Reads the three words (or their defaults) and writes them back, so that
    // the file always holds all three after start-up.
    TIniFileControl();
    ~TIniFileControl() override;

    QString DaiBunrui;
    QString ChuBunrui;
    QString ShoBunrui;
};

// Created by the start-up routine before any form, freed at shutdown.
extern TIniFileControl *IniFileControl;

namespace Mkcommc {

void InitIniFileControl();
void FreeIniFileControl();

} // namespace Mkcommc

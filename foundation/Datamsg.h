// How the data layer tells the user something, or asks, without a window of its own.
#pragma once

#include <QString>

// The program's message helper (TMKCommon) registers itself here while it
// exists; until then the data layer shows nothing and every question is
// answered No.
class TDataMessages {
public:
    virtual ~TDataMessages() = default;
    virtual int InfoMsg(const QString &text) = 0;
    virtual int ErrorMsg(const QString &text) = 0;
    // Type 1 makes Yes the default button, any other type No.
    virtual int QueryMsg(const QString &text, int type) = 0;
};

extern TDataMessages *DataMessages;

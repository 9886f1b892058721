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
    // Type 1 makes Yes the default button, any other type No. The answer is
    // the message box's button: AnswerYes for Yes.
    virtual int QueryMsg(const QString &text, int type) = 0;
    static constexpr int AnswerYes = 6;
    // The wait cursor of long data work, on and off again in pairs.
    virtual void SetBusy(bool busy) = 0;
};

extern TDataMessages *DataMessages;

// The wait cursor for as long as the object lives, also when a step raises;
// nothing while no message helper is registered.
class TDataWait {
public:
    TDataWait();
    ~TDataWait();
    TDataWait(const TDataWait &) = delete;
    TDataWait &operator=(const TDataWait &) = delete;

private:
    TDataMessages *m_messages;
};

// The one exception type of the program.
#pragma once

#include <QString>
#include <exception>

// The one exception type of the program. Data routines report through a bool
// and an error text; everything else raises this, and the screen openers and
// event handlers catch it and show its message.
class Exception : public std::exception {
public:
    explicit Exception(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}
    const QString &Message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

/*
 * Reads KEY=SQL lines from a resource module or a byte array into a table keyed by upper-case key,
 * and returns values by key, throwing Exception for unknown keys. One shared instance lives in
 * RSQ, created once by RSQCreate and freed by RSQDestroy. SREP replaces patterns without regard to
 * case in a single left-to-right pass.
 */
#include "foundation/Mkutil2.h"

#include "foundation/Resmodule.h"
#include "platform/Exception.h"
#include "resources/Resourcelibs.h"

#include <QRegularExpression>

// RSQCreate sets this and RSQDestroy clears it.
TResourceQuery *RSQ = nullptr;

// ---------------------------------------------------------------------------
// TResourceQuery

TResourceQuery::TResourceQuery(std::uintptr_t module, const QString &resName,
                               const QString &resType)
{
    load(Resmodule::Load(module, resName, resType));
}

TResourceQuery::TResourceQuery(const QByteArray &text)
{
    load(text);
}

TResourceQuery::~TResourceQuery() = default;

void TResourceQuery::load(const QByteArray &text)
{
    // CR LF is listed first, so it counts as one line break and not two.
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\n|\r"));
    const QStringList lines = QString::fromUtf8(text).split(lineEnd);
    for (const QString &line : lines) {
        // The split is at the first "=": "a=b=c" gives key A and value "b=c".
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            continue;
        const QString key = line.left(eq).toUpper();
        // When a key appears twice, the earlier line wins.
        if (!m_values.contains(key))
            m_values.insert(key, line.mid(eq + 1));
    }
}

QString TResourceQuery::Get(const QString &key) const
{
    const auto found = m_values.constFind(key.toUpper());
    if (found == m_values.constEnd())
        throw Exception(QStringLiteral("SQL 文 %1 がありません。").arg(key));
    return *found;
}

// ---------------------------------------------------------------------------

namespace Mkutil2 {

void RSQCreate(const QString &resName, const QString &resType)
{
    if (RSQ)
        return;
    // If the constructor throws, the assignment never runs and RSQ stays null.
    RSQ = new TResourceQuery(kqssql_ModuleHandle(), resName, resType);
}

void RSQDestroy()
{
    delete RSQ;
    RSQ = nullptr;
}

QString SREP(const QString &text, const QString &pattern, const QString &replacement)
{
    return SREP(text, {{pattern, replacement}});
}

QString SREP(const QString &text, const QList<QPair<QString, QString>> &replacements)
{
    QString result;
    result.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        bool replaced = false;
        // Patterns are tried in list order, so with ":A" before ":AB", the text ":AB" matches ":A"
        // and leaves "B".
        for (const auto &[pattern, replacement] : replacements) {
            if (!pattern.isEmpty() &&
                QStringView(text).mid(i).startsWith(pattern, Qt::CaseInsensitive)) {
                result += replacement;
                i += pattern.size();
                replaced = true;
                break;
            }
        }
        if (!replaced)
            result += text[i++];
    }
    return result;
}

} // namespace Mkutil2

// The program's objects as the menu window has them when it opens a setting screen.
#pragma once

#include "foundation/Confcomm.h"
#include "foundation/Confhitobuf.h"
#include "foundation/Confkoyomi.h"
#include "tests/shell/ShellFixture.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <functional>

// The program's objects as the menu window has them when it opens a setting
// screen: the database of the data root open and the calendar cache open.
class MastersTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        ASSERT_TRUE(openDatabase());
        Confcomm::DefaultColorSettings(ColorSettings);
        Koyomi->Open();
    }

    // Types the name and mark pairs into the entry dialog of type Sub that
    // opens, storing each, then closes it.
    template <class Sub>
    static std::function<void(QDialog *)>
    enterEntries(const QList<std::pair<QString, QString>> &entries)
    {
        return [entries](QDialog *dialog) {
            auto *sub = qobject_cast<Sub *>(dialog);
            ASSERT_TRUE(sub);
            for (const auto &[name, mark] : entries) {
                sub->Form()->edtName->setText(name);
                sub->Form()->edtKigo->setText(mark);
                sub->edtNameChange();
                sub->Form()->btnExec->click();
            }
        };
    }

    void exec(const QString &sql, const QVariantList &values = {})
    {
        QString error;
        ASSERT_TRUE(Database->Execute(sql, values, error)) << error.toStdString();
    }
    QString value(const QString &sql, const QVariantList &values = {})
    {
        TRecordSet rs(Database);
        QString error;
        EXPECT_TRUE(rs.Open(sql, values, error)) << error.toStdString();
        return rs.NotXOF() ? rs.Value(0).toString() : QString();
    }
    int changes() { return value(QStringLiteral("SELECT total_changes()")).toInt(); }
};

// A staff member on an open-ended contract from 1 April 2023, every other
// field a new member's default.
inline TMHito StaffRecord(int no, const char *name, const char *reading)
{
    TMHito h;
    TConfigHitoBuffer::ClearHito(h);
    h.HITO_NO = no;
    h.HITO_NAME = QString::fromUtf8(name);
    h.FURIGANA = QString::fromUtf8(reading);
    h.YYYYMMDD = h.KEIYAKU_SYMD = QStringLiteral("20230401");
    return h;
}

// Stores the member's personal row, the record's revision and more history
// rows in one batch.
inline void StoreStaff(const TMHito &h, const std::vector<TMHito> &more = {})
{
    TSqlStatements list{TConfigHitoBuffer::BuildSqlInsHito(h),
                        TConfigHitoBuffer::BuildSqlInsRireki(h)};
    for (const TMHito &m : more)
        list << TConfigHitoBuffer::BuildSqlInsRireki(m);
    QString error;
    ASSERT_TRUE(Fjutil::ExecuteSQLListTrans(list, error)) << error.toStdString();
}

// With KELMORA_SHOT_DIR set, the window's picture is saved there to be looked at.
inline void SaveShot(QWidget *window, const QString &name)
{
    if (qEnvironmentVariableIsSet("KELMORA_SHOT_DIR"))
        window->grab().save(qEnvironmentVariable("KELMORA_SHOT_DIR") + u'/' + name +
                            QStringLiteral(".png"));
}

// Closes each modal window that opens while the object lives, after letting
// the test look at it; the class names of the windows are kept in order.
class ModalCloser {
public:
    explicit ModalCloser(std::function<void(QDialog *)> look = {}) : m_look(std::move(look))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dialog || dialog == m_skip || !dialog->isVisible())
                return;
            opened << QString::fromLatin1(dialog->metaObject()->className());
            SaveShot(dialog, opened.last());
            if (m_look)
                m_look(dialog);
            dialog->reject();
        });
        m_timer.start(5);
    }
    // A modal window the test opened itself and that stays open.
    void skip(QDialog *dialog) { m_skip = dialog; }

    QStringList opened;

private:
    QTimer m_timer;
    std::function<void(QDialog *)> m_look;
    QDialog *m_skip = nullptr;
};

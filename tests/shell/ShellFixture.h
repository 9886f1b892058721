// A data root with the program's objects made by the start-up itself.
#pragma once

#include "foundation/Dbunit.h"
#include "foundation/Mkcomm.h"
#include "foundation/Mkutil2.h"
#include "foundation/Resbitmap.h"
#include "planning/Sctodo.h"
#include "platform/Seams.h"
#include "shell/Helpchm.h"
#include "shell/Startup.h"
#include "tests/common/TestHome.h"

#include <QList>

#include <gtest/gtest.h>

// A data root with the seed and the program's objects as the start-up makes
// them; every message is recorded and questions are answered from a script
// (Yes when the script is empty).
class ShellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Seams::SetMessageResponder([this](const Seams::Message &m) {
            messages << m;
            if (m.kind == Seams::MessageKind::Query || m.kind == Seams::MessageKind::QueryEx)
                return answers.isEmpty() ? int(Seams::IdYes) : answers.takeFirst();
            return int(Seams::IdOk);
        });
        Helpchm::SetHelpViewer([this](int context) { helpShown << context; });
        // Today's plan, which the menu window shows as it opens, is recorded.
        Sctodo::SetTodoFormHook([this](QWidget *owner) { todoOwners << owner; });
        Startup::InitUnits();
        Startup::OpenProgramIni();
        Mkutil2::RSQCreate(QStringLiteral("QUERYSTR"), QStringLiteral("TEXT"));
        Resbitmap::RSBCreate();
    }
    void TearDown() override
    {
        Startup::Shutdown();
        Startup::FreeUnits();
        Helpchm::SetHelpViewer(nullptr);
        Sctodo::SetTodoFormHook({});
        Seams::SetMessageResponder(nullptr);
    }
    QStringList texts() const
    {
        QStringList t;
        for (const auto &m : messages)
            t << m.text;
        return t;
    }
    bool openDatabase() { return Dbunit::QelDatabaseOpenDatabase(); }

    TestHome home;
    QList<Seams::Message> messages;
    QList<int> answers;
    QList<int> helpShown;
    QList<QWidget *> todoOwners;
};

// The program's objects made in the start-up order for one test, and freed in reverse.
#pragma once

#include "tests/common/TestHome.h"

// A fresh data root with the seed, then, up to the stage asked for, what the
// start-up makes on it in the same order: the database opened as Database,
// the resource libraries (the SQL texts as RSQ, the pictures as RSB), the
// message helper, and the month caches (schedule buffer, calendar opened,
// master-data cache with the calendar registered on it). Everything made is
// freed in reverse order by Stop or when the object goes.
class TestStartup {
public:
    enum Stage { Nothing, Database, Libraries, Messages, Caches };

    TestStartup() = default;
    ~TestStartup();
    TestStartup(const TestStartup &) = delete;
    TestStartup &operator=(const TestStartup &) = delete;

    // Goes on from the stage reached so far; false, with a test failure, when
    // the database does not open.
    [[nodiscard]] bool Start(Stage upTo);
    void Stop();

    TestHome home;

private:
    Stage m_stage = Nothing;
};

// The program's one logging category.
#pragma once

#include <QLoggingCategory>

// The program's one logging category. Every failure the user is shown is
// also written here with its detail (the statement, the file, the provider's
// text), so that a report from a shop can be traced.
Q_DECLARE_LOGGING_CATEGORY(kelmora)

#pragma once

#include <QString>

// TMKCommon: message boxes, single-instance check, version and text helpers.

// ===== section: message helper =====

// ===== end of section: message helper =====


// ===== section: grid helpers of the message helper =====

// ===== end of section: grid helpers of the message helper =====

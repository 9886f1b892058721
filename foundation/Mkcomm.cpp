#include "foundation/Mkcomm.h"

// ===== section: message helper =====

// ===== end of section: message helper =====


// ===== section: grid helpers of the message helper =====

// ===== end of section: grid helpers of the message helper =====

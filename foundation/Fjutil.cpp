#include "foundation/Fjutil.h"

// ===== section: time, text, dates, ini and shared state =====

// ===== end of section: time, text, dates, ini and shared state =====


// ===== section: captions and common texts =====

// ===== end of section: captions and common texts =====


// ===== section: grids, combos and form helpers =====

// ===== end of section: grids, combos and form helpers =====

// Names of the wage types of a day, shared by the plan grids and the results rows.
#pragma once

#include <QString>

// Names of the wage types of a day (JJIKYUTYPE): the plan grids and the
// results rows show the same words.
namespace Jikyutype {

// 0 weekday, 1 holiday rate 1, 2 holiday rate 2; the long form is shown while
// a wage-type combo box is open over the cell, the short form otherwise.
// Any other type, negative ones included, is "？？".
QString GetJikyuTypeName(int type, bool longForm);

} // namespace Jikyutype

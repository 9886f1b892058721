#include "foundation/Datamsg.h"

TDataMessages *DataMessages = nullptr;

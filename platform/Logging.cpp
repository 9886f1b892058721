/*
 * Defines the category declared in Logging.h under the logging name kelmora.
 */
#include "platform/Logging.h"

Q_LOGGING_CATEGORY(kelmora, "kelmora")

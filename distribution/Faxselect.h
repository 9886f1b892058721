// Recipient choice of the recruitment sheet: which address-book entries get it.
#pragma once

#include <QStringList>

class QWidget;

// Lets the user tick entries of the sheet's address book. The result holds
// the section names of the chosen entries in list order; true when at least
// one was chosen.
bool SelectFaxRecipients(QWidget *sheet, QStringList &result);

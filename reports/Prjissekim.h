// Monthly results report: one page of actual times per staff member.
#pragma once

#include <QStringList>

class QWidget;

// Prints the stored results of the displayed pay period for the staff
// members whose numbers are given, one page each, through the print run.
void PrintJissekiMonth(QWidget *owner, const QStringList &keys);

#include "results/Scjisseki.h"

TFrmJisseki *FrmJisseki = nullptr;
TFrmKyuyo *FrmKyuyo = nullptr;

TFrmJisseki::TFrmJisseki(QWidget *owner) : QWidget(owner) {}

TFrmJisseki::~TFrmJisseki() = default;

void TFrmJisseki::SetBusy(bool) {}

void ShowJisseki(QWidget *, int) {}

#pragma once

class QWidget;

// The panels' title bars are 24 pixels high in their forms: enough for the title in a small font,
// too little in a larger one. The bar grows to what its layout needs, never below the form's height.
void FitTitleBarHeight(QWidget *bar);

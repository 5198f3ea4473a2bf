#pragma once

#include <QObject>

class QLabel;

// Keeps a word-wrapped label as tall as its lines are at the width it is given. A label that wraps
// tells its layout a height for one width only; layouts that never ask a widget's height for its
// width (splitters, stacked pages, scroll areas over them) would give it fewer lines than it has.
class WrappedLabelHeight : public QObject
{
    Q_OBJECT

public:
    // Makes the label wrap and follow its width from now on (the watcher is the label's child).
    static void Keep(QLabel *label);
    // The label's minimum height for its present width and text: for a text changed at one width.
    static void Fit(QLabel *label);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit WrappedLabelHeight(QLabel *label);
};

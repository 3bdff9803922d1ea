#pragma once

#include <QLabel>

namespace Terminal {

// A one-line label that never asks for the width of its whole text: what does not fit
// ends in "…", and the full text shows as the tooltip. text() stays the full text.
class ElidedLabel : public QLabel
{
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget* parent = nullptr);

    bool isElided() const;
    // How many characters stay before the "…" however narrow the label gets (1 unless
    // set); a text as short shows whole.
    void setKeptCharacters(int count);
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int m_kept = 1;
};

} // namespace Terminal

#pragma once

#include <QString>

namespace Terminal {

// How large the examinee wants the paper's text in one attempt: a few steps above the
// normal size, kept beside the attempt's working copy so that a continued attempt finds
// it again; a new attempt (another stamp) starts at the normal size.
class PaperTextSize
{
public:
    static constexpr int kLargestStep = 5;
    static constexpr int kPointsPerStep = 2;

    PaperTextSize() = default;
    PaperTextSize(const QString& workingCopy, const QString& stamp);

    int step() const { return m_step; }
    // Points added to every text size of the paper.
    int extraPoints() const { return m_step * kPointsPerStep; }
    bool canGrow() const { return m_step < kLargestStep; }
    bool canShrink() const { return m_step > 0; }
    // One step up or down, stored at once; false at either end.
    bool grow();
    bool shrink();

private:
    void store() const;

    QString m_file;
    QString m_stamp;
    int m_step = 0;
};

} // namespace Terminal

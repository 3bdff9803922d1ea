#pragma once

#include <QString>

namespace Console {

// What an operator may open. The rights text holds six "1"/"0" flags joined by "|", in
// the order of Right; a missing or other flag grants nothing. The built-in
// administrator (role "9") holds every right whatever its text says.
class OperatorRights
{
public:
    enum Right { Examinees, Banks, Templates, Exams, Results, Operators, RightCount };

    static const QString administratorRole;

    // No right at all.
    OperatorRights() = default;
    static OperatorRights all();
    static OperatorRights fromStored(const QString& roleId, const QString& auth);
    // A rights text holding every right.
    static QString fullText();

    bool has(Right right) const { return m_flags & (1u << right); }
    bool isFull() const { return m_flags == allFlags; }

private:
    static constexpr unsigned allFlags = (1u << RightCount) - 1;

    unsigned m_flags = 0;
};

} // namespace Console

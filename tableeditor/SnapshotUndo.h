#pragma once

#include <QUndoCommand>

#include <functional>

// One step of an editor's undo history: the whole content before and after it.
// Pushed once the change is made, so its first redo does nothing. Steps with the
// same non-zero key (one field typed into, letter by letter) merge into one.
template<typename T>
class SnapshotCommand : public QUndoCommand
{
public:
    SnapshotCommand(T before, T after, std::function<void(const T &)> apply, quintptr key = 0)
        : m_before(std::move(before)), m_after(std::move(after)), m_apply(std::move(apply)), m_key(key)
    {}

    void undo() override { m_apply(m_before); }
    void redo() override
    {
        if (m_made)
            m_apply(m_after);
        m_made = true;
    }
    int id() const override { return m_key ? 1 : -1; }
    bool mergeWith(const QUndoCommand *other) override
    {
        const auto *next = static_cast<const SnapshotCommand *>(other);
        if (next->m_key != m_key)
            return false;
        m_after = next->m_after;
        return true;
    }

private:
    T m_before;
    T m_after;
    std::function<void(const T &)> m_apply;
    quintptr m_key;
    bool m_made = false;
};

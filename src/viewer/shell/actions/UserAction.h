#pragma once

#include <tuple>

// One command given to a viewer window (menu, toolbar, mouse, keys, resize, dialogs, script).
// The producer allocates it with new and emits it through its UserActionEvent(UserAction*) signal;
// from then on the window's UserActionQueue owns it and deletes it after handling or refusal.
class UserAction
{
public:
    // The queue's stop sentinel: source 0, type 0, thread type 0.
    UserAction() = default;
    UserAction(int source, int type, int threadType);
    virtual ~UserAction();

    UserAction(const UserAction &) = default;
    UserAction &operator=(const UserAction &) = default;

    int getSource() const { return m_source; }
    int getType() const { return m_type; }
    int getThreadType() const { return m_threadType; }
    bool getHandled() const { return m_handled; }
    void SetThreadType(int threadType) { m_threadType = threadType; }
    void SetHandled(bool handled) { m_handled = handled; }

    // Equal source and type; the thread type and the handled flag are not compared. Subclasses
    // also compare their own fields when the other action is of their own class.
    virtual bool IsSame(const UserAction &other) const;
    // The negation of IsSame as this object's class defines it.
    virtual bool IsDifferent(const UserAction &other) const;

protected:
    // The IsSame of a subclass T whose Fields() ties its own members: the base comparison and,
    // when the other action is a T too, the comparison of those members.
    template <class T>
    static bool SameFields(const T &self, const UserAction &other)
    {
        if (!self.UserAction::IsSame(other))
            return false;
        const T *same = dynamic_cast<const T *>(&other);
        return same == nullptr || self.Fields() == same->Fields();
    }

private:
    int m_source = 0;
    int m_type = 0;
    int m_threadType = 0;
    bool m_handled = false;
};

#pragma once

#include <QString>

namespace talvoro {

// An exclusive lock on a file, held by this object until it goes (or liberar()). Every process
// and every object that asks for the same file competes for it; the system drops it when the
// holder dies, however it dies.
class TravaExclusiva
{
public:
    TravaExclusiva() = default;
    ~TravaExclusiva() { liberar(); }
    TravaExclusiva(const TravaExclusiva&) = delete;
    TravaExclusiva& operator=(const TravaExclusiva&) = delete;

    // True when the lock is now held; false at once when someone else holds it (or the file
    // cannot be opened).
    bool tomar(const QString& arquivo);
    void liberar();
    bool tomada() const { return m_descritor >= 0; }

private:
    int m_descritor = -1;
};

} // namespace talvoro

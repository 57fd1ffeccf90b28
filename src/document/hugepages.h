#pragma once

#include <QByteArray>

namespace Vortalis {

// Asks the system to back a large buffer with huge pages where it can. Fresh memory is paid for
// with a fault on the first write of each page; a map's texts fill some hundred megabytes of it
// on Open, and huge pages make those faults a few hundred times fewer. Small buffers, and
// systems without transparent huge pages, are left as they are.
class HugePages
{
public:
    static void advise(QByteArray &buffer);
};

} // namespace Vortalis

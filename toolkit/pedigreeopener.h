#pragma once

namespace velmora {

// A window that can open the pedigree window: the dog register and the two
// litter windows. When the pedigree window goes away it hands control back.
class PedigreeOpener {
public:
    virtual ~PedigreeOpener() = default;
    // Enable the window again and give the focus to its accept button, or to
    // its list when that button is disabled.
    virtual void pedigreeClosed() = 0;
};

}  // namespace velmora

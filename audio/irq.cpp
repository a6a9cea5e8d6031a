#include "audio/irq.h"

#include "platform/dos/dpmi.h"

namespace {

pc::InterruptHandler IRQ_OldVector = nullptr;

} // namespace

// One handler serves the interrupt whichever mode the processor was in: the virtual PC delivers
// every interrupt to the protected-mode vector.
int IRQ_SetVector(int vector, void (*function)()) {
    IRQ_OldVector = dos::get_vector(vector);
    dos::set_vector(vector, function);
    return 0;
}

int IRQ_RestoreVector(int vector) {
    dos::set_vector(vector, IRQ_OldVector);
    return 0;
}

#include "audio/irq.h"

#include "platform/pc/machine.h"

namespace {

pc::InterruptHandler IRQ_OldVector = nullptr;

} // namespace

// One handler serves the interrupt whichever mode the processor was in: the virtual PC delivers
// every interrupt to the protected-mode vector.
int IRQ_SetVector(int vector, void (*function)()) {
    IRQ_OldVector = pc::machine().vectors().get(vector);
    pc::machine().vectors().set(vector, function);
    return 0;
}

int IRQ_RestoreVector(int vector) {
    pc::machine().vectors().set(vector, IRQ_OldVector);
    return 0;
}

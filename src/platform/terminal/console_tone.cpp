/*
 * Packs a tone's length and timer period into one KDMKTONE request, after KDGETMODE has confirmed
 * a console.
 */
#include "platform/terminal/console_tone.h"

#include <linux/kd.h>
#include <sys/ioctl.h>

namespace mq {

bool consoleTone(int fd, double frequency, int milliseconds) {
    int mode = 0;
    if (ioctl(fd, KDGETMODE, &mode) != 0) return false;  // not a virtual console
    constexpr double kTimerHz = 1193180.0;                 // the PC timer's clock
    unsigned long period = frequency > 18.0 && frequency < kTimerHz ? static_cast<unsigned long>(kTimerHz / frequency) : 0;
    // Length above, period below: 1000 Hz for 100 ms gives (100 << 16) | 1193.
    unsigned long arg = (static_cast<unsigned long>(milliseconds) << 16) | (period & 0xFFFF);
    return ioctl(fd, KDMKTONE, arg) == 0;
}

}  // namespace mq

// Tones on the Linux console's speaker.
#pragma once

namespace mq {

// Starts a tone on the console behind fd; false when fd is not a Linux
// virtual console (then the caller rings the terminal bell instead).
bool consoleTone(int fd, double frequency, int milliseconds);

}  // namespace mq

// Item 10, Shell To DOS: the terminal lent to the user's command shell with
// the catalogue closed meanwhile.
#include "app/catalogue_files.h"
#include "utility/utility_items.h"

namespace mq {

void shellToDos(State& st) {
    st.main().close();
    clearScreen();
    // When even /bin/sh cannot be started nothing more is done: the menu
    // comes back.
    shellOut("Type EXIT To Return To Moviquarium$_$P$G");
    openCatalogue(st);
}

}  // namespace mq

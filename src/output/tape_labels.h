// Front and spine labels, one per run of selected videos sharing a tape
// number, on continuous label stock.
#pragma once
#include "app/state.h"

namespace mq {

enum class LabelKind { Front, Spine };

void printLabels(State& st, LabelKind kind);

}  // namespace mq

// The application's icon: a controller chip driving a small colour panel,
// drawn at the sizes window systems ask for.
#pragma once

#include <QIcon>

namespace zq {

QIcon Application_Icon();

}  // namespace zq

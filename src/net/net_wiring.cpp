#include "net/net_wiring.h"

#include "core/script_apis.h"
#include "net/wrap_socket_connection.h"

namespace vorn {

void WireSocketConnectionApi() { ScriptApis::Instance().Add("SocketConnection", RegisterSocketConnection); }

}  // namespace vorn

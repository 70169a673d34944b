// A test program that calls one function of a layer above the test folder it is linked
// for (BACSIM_CALL_* says which). Its build must fail to link: that is how a test of a
// lower layer is kept from calling up (see tests/CMakeLists.txt).
#include "app/startup.h"
#include "imaging/kit.h"
#include "week/risk.h"

int main() {
#if defined(BACSIM_CALL_APP)
  return bacsim::StartUp("bacsim");
#elif defined(BACSIM_CALL_WEEK)
  return int(bacsim::RiskPictureName(1, 1).size());
#elif defined(BACSIM_CALL_IMAGING)
  return bacsim::kit::ShowPictureFile("x.pcx", 0, 0, 0);
#endif
}

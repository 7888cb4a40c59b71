// quadrata: the form designer.
#include "app/quadrata_app.h"

int main(int argc, char** argv) {
  quadrata::CQuadrata app(argc, argv);
  return app.Run();
}

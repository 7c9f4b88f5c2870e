/*
 * Runs is_software_renderer over sample renderer strings. They cover mixed case, extra text after
 * the name, and GPU names that must not match, one of which mentions LLVM without containing
 * "llvmpipe".
 */
#include "shell/gl_renderer.h"

#include <gtest/gtest.h>

namespace velmor::shell {
namespace {

TEST(GlRenderer, TellsMesasCpuRasterisersFromGpus) {
  struct Case {
    const char* renderer;
    bool software;
  };
  const Case cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"softpipe", true},
      {"Software Rasterizer", true},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      // A GPU driver built with LLVM is not the software one.
      {"AMD Radeon RX 580 Series (radeonsi, polaris10, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)",
       false},
      {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
  };
  for (const Case& c : cases) EXPECT_EQ(is_software_renderer(c.renderer), c.software) << c.renderer;
}

}  // namespace
}  // namespace velmor::shell

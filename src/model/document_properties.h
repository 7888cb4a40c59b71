#pragma once

#include <cstdint>
#include <set>
#include <string>

namespace quadrata {

// Document-level settings carried by doc.props for the forms-filling product.
struct DocumentProperties {
  std::string docid;
  std::string companion;
  std::string watermark;
  std::string note;
  bool notePopup = false;
  std::string cid;
  std::string cid_ver;
  std::string olt_cid;
  std::string olt_cid_ver;
  std::string kiv_cid;
  std::string kiv_cid_ver;
  std::string work_folder;
  std::string workflow_op;
  int16_t form = 0;  // 1 true, 2 false, 0 not given
  bool dropout = false;
  bool calibrate = false;
  int32_t yos = 0;
  int32_t prev_size = 0;
  bool kiv = false;
  std::set<std::string> overrides;
};

}  // namespace quadrata

# The profile server's answers as the game reads them.
qv_add_fuzzer(user_answer_fuzzer
  SOURCES ${CMAKE_SOURCE_DIR}/fuzz/user_answer/UserAnswerFuzzer.cpp ${CMAKE_SOURCE_DIR}/src/online/User.cpp
  LIBS nlohmann_json::nlohmann_json
  CORPUS ${CMAKE_SOURCE_DIR}/fuzz/user_answer/corpus)
target_include_directories(user_answer_fuzzer PRIVATE ${CMAKE_SOURCE_DIR}/src)

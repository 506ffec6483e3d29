#pragma once
// The names of the platform foundation's classes, for headers that only hold pointers or references to them.
// A file that uses a class (calls it, makes it, holds it by value) includes that class's own header.

namespace pf {

class Object;
template <class T> class Ref;
class String;
class StringObject;
class Number;
class Null;
class Data;
class MutableData;
class Date;
class Array;
class MutableArray;
class Dictionary;
class MutableDictionary;
class AttributedString;
class MutableAttributedString;
class CharacterSet;
class Error;
class Exception;
class FileWrapper;
class Notification;
class NotificationCenter;
class RunLoop;
class Timer;
class UndoManager;
class UserDefaults;
class PropertyList;
class SequentialArchiver;
class SequentialUnarchiver;
class SequentialClassRegistry;
struct Range;
struct Point;
struct Size;
struct Rect;

}  // namespace pf

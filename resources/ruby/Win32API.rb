# Win32API for running form calculations away from Windows.
#
# The company-identifier check block of a form calls MessageBox in user32 to warn that the forms
# software is too old. Here that warning goes to standard error and the call returns IDOK, so the
# calculations run on. Any other Windows function is refused with a clear error.
class Win32API
  IDOK = 1

  def initialize(dllname, func, import = nil, export = nil)
    @dllname = dllname.to_s
    @func = func.to_s
    @import = import
    @export = export
  end

  def call(*args)
    if @dllname.downcase.sub(/\.dll\z/, '') == 'user32' && @func =~ /\AMessageBox[AW]?\z/
      text = args[1].to_s
      caption = args[2].to_s
      # write, not print: the calculations set $, and $\ for their records.
      $stderr.write(caption.empty? ? "#{text}\n" : "#{caption}: #{text}\n")
      $stderr.flush
      return IDOK
    end
    raise NotImplementedError, "Win32API: #{@dllname}/#{@func} is not available on this platform"
  end

  alias Call call
end

! What a Fortran runtime makes of the records in the case files: the same
! reads and writes as recio_oracle.cpp, printed the same way.
!   oracle read <geom|shell|ints3|reals5|d20|empty> <file>
!   oracle write - <file of "descriptor kind value" lines>
program oracle
  implicit none
  character(len=16) :: mode, pattern
  character(len=512) :: path
  call get_command_argument(1, mode)
  call get_command_argument(2, pattern)
  call get_command_argument(3, path)
  if (mode == 'read') then
    call reads(trim(pattern), trim(path))
  else
    call writes(trim(path))
  end if
contains

  subroutine reads(pattern, path)
    character(len=*), intent(in) :: pattern, path
    character(len=2) :: sym
    character(len=4) :: typ
    integer :: ios, n, iv(3)
    real(8) :: x(5), s
    open(10, file=path, status='old')
    do
      sym = '??'; typ = '????'; n = -99; iv = -99; x = -99.0d0; s = -99.0d0
      select case (pattern)
      case ('geom')
        read(10, *, iostat=ios) sym, x(1), x(2), x(3), x(4)
        if (ios == 0) write(*, '(A,1X,A,4(1X,ES25.16E3))') 'ok', '['//sym//']', x(1:4)
      case ('shell')
        read(10, *, iostat=ios) typ, n, s
        if (ios == 0) write(*, '(A,1X,A,1X,I0,1X,ES25.16E3)') 'ok', '['//typ//']', n, s
      case ('ints3')
        read(10, *, iostat=ios) iv
        if (ios == 0) write(*, '(A,3(1X,I0))') 'ok', iv
      case ('d20')
        read(10, '(4D20.14)', iostat=ios) x(1:4)
        if (ios == 0) write(*, '(A,4(1X,ES25.16E3))') 'ok', x(1:4)
      case ('reals5')
        read(10, *, iostat=ios) x
        if (ios == 0) write(*, '(A,5(1X,ES25.16E3))') 'ok', x
      case default
        read(10, *, iostat=ios)
        if (ios == 0) write(*, '(A)') 'ok'
      end select
      if (ios < 0) then
        write(*, '(A)') 'end'
        exit
      else if (ios > 0) then
        write(*, '(A)') 'error'
        exit
      end if
    end do
    close(10)
  end subroutine

  subroutine writes(path)
    character(len=*), intent(in) :: path
    character(len=200) :: line, buf
    character(len=32) :: desc, text
    character(len=1) :: kind
    integer :: ios, iv
    real(8) :: rv
    open(10, file=path, status='old')
    do
      read(10, '(A)', iostat=ios) line
      if (ios /= 0) exit
      if (line(1:1) == '#' .or. len_trim(line) == 0) cycle
      read(line, *) desc, kind
      buf = ' '
      select case (kind)
      case ('i')
        read(line, *) desc, kind, iv
        write(buf, '(' // trim(desc) // ')') iv
      case ('r')
        read(line, *) desc, kind, rv
        write(buf, '(' // trim(desc) // ')') rv
      case default
        read(line, *) desc, kind, text
        write(buf, '(' // trim(desc) // ')') trim(text)
      end select
      write(*, '(A)') trim(desc) // ' [' // trim(buf) // ']'
    end do
    close(10)
  end subroutine
end program
